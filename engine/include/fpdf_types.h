/* Handle types and the records a host fills for the engine. Plain C, shared by the engine's
 * C interface and the host interface. */
#ifndef ENGINE_INCLUDE_FPDF_TYPES_H_
#define ENGINE_INCLUDE_FPDF_TYPES_H_

#ifdef __cplusplus
extern "C" {
#endif

typedef struct fpdf_document_t__* FPDF_DOCUMENT;
typedef struct fpdf_page_t__* FPDF_PAGE;
typedef struct fpdf_bitmap_t__* FPDF_BITMAP;
typedef struct fpdf_form_handle_t__* FPDF_FORMHANDLE;

/* Reader record: the engine reads a document through `get_block`. At load the engine copies
 * the three members; the callback and `param` must outlive the document. */
typedef struct FPDF_FILEACCESS {
  /* Size of the document in bytes; no read reaches at or past it. */
  unsigned long file_length;
  /* Puts exactly `size` bytes of the file from `position` on at `buffer`; nonzero on success. */
  int (*get_block)(void* param, unsigned long position, unsigned char* buffer,
                   unsigned long size);
  /* Opaque to the engine; passed back as the first argument of every read. */
  void* param;
} FPDF_FILEACCESS;

#ifdef __cplusplus
}
#endif

#endif /* ENGINE_INCLUDE_FPDF_TYPES_H_ */
