# Build-time generated engine sources: the predefined CMaps (poppler-data's cMap folder, Adobe's
# CMaps under BSD-3, including the Adobe-*-UCS2 CID-to-unicode maps), compressed and embedded
# so that the library reads no data files of its own.
find_package(ZLIB REQUIRED)
set(POPPLER_CMAP_DIR /usr/share/poppler/cMap CACHE PATH "Folder of the predefined CMaps")

add_executable(embed_cmaps ${CMAKE_SOURCE_DIR}/cmake/embed_cmaps.cpp)
target_link_libraries(embed_cmaps PRIVATE ZLIB::ZLIB)

file(GLOB_RECURSE PREDEFINED_CMAP_FILES CONFIGURE_DEPENDS ${POPPLER_CMAP_DIR}/*)
set(PREDEFINED_CMAP_SOURCE ${GENERATED_DIR}/predefined_cmap_data.cpp)
set(PREDEFINED_CMAP_BLOB ${GENERATED_DIR}/predefined_cmap_data.bin)
add_custom_command(
  OUTPUT ${PREDEFINED_CMAP_SOURCE} ${PREDEFINED_CMAP_BLOB}
  COMMAND embed_cmaps ${PREDEFINED_CMAP_SOURCE} ${PREDEFINED_CMAP_BLOB} ${POPPLER_CMAP_DIR}
  DEPENDS embed_cmaps ${PREDEFINED_CMAP_FILES}
  COMMENT "Embedding the predefined CMaps"
  VERBATIM)
set_source_files_properties(${PREDEFINED_CMAP_SOURCE} PROPERTIES
  OBJECT_DEPENDS ${PREDEFINED_CMAP_BLOB})
add_custom_target(predefined_cmaps DEPENDS ${PREDEFINED_CMAP_SOURCE} ${PREDEFINED_CMAP_BLOB})

set(ENGINE_GENERATED_SOURCES ${PREDEFINED_CMAP_SOURCE})
set(ENGINE_GENERATED_DEPENDS predefined_cmaps)
