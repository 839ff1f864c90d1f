// File specifications (ISO 32000-2, 7.11): the file name a string or dictionary gives.
#ifndef ENGINE_NAV_FILE_SPEC_H_
#define ENGINE_NAV_FILE_SPEC_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace engine::nav {

// The file name of file specification `spec`. A string is the name itself. A dictionary gives
// its UF text string or, when that is missing or empty, its F string; with FS URL that name is
// used as it is; otherwise an empty name is replaced by the first of DOS, Mac and Unix that is
// a string. Apart from the URL case a name of fewer than two characters counts as empty. UF
// is decoded as a text string, every other string one byte per character.
std::u32string FileSpecName(QPDFObjectHandle spec);

}  // namespace engine::nav

#endif  // ENGINE_NAV_FILE_SPEC_H_
