# Finds the shared corpus of real PDF files: beside the checkout (../shared/corpus), or beside
# the main checkout when this is a worktree under its wt/ folder. Tests read it at run time
# (PDFIUM_CORPUS_DIR overrides the folder found here); without it they skip, unless
# PDFIUM_REQUIRE_CORPUS=1 makes them fail.
set(CORPUS_DIR ${CMAKE_SOURCE_DIR}/../shared/corpus)
foreach(candidate ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_SOURCE_DIR}/../../../shared/corpus)
  if(EXISTS ${candidate})
    set(CORPUS_DIR ${candidate})
    break()
  endif()
endforeach()
get_filename_component(CORPUS_DIR ${CORPUS_DIR} ABSOLUTE)
if(NOT EXISTS ${CORPUS_DIR})
  message(STATUS "No shared corpus at ${CORPUS_DIR}: the corpus tests will be skipped")
endif()
