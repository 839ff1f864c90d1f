# Sanitizer and fuzzing builds (clang). PDFIUM_SANITIZE=address instruments everything with
# AddressSanitizer and UndefinedBehaviorSanitizer (every report is fatal);
# PDFIUM_SANITIZE=thread with ThreadSanitizer. PDFIUM_FUZZ adds libFuzzer's coverage
# instrumentation and builds the targets of fuzz/. scripts/sanitize and scripts/fuzz
# configure these builds.
set(PDFIUM_SANITIZE "" CACHE STRING "Sanitizer build: address (ASan + UBSan), thread (TSan) or empty")
option(PDFIUM_FUZZ "Build the libFuzzer targets of fuzz/ (clang)" OFF)

if(PDFIUM_SANITIZE STREQUAL "address")
  set(SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/cmake/ubsan_ignorelist.txt)
elseif(PDFIUM_SANITIZE STREQUAL "thread")
  set(SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT PDFIUM_SANITIZE STREQUAL "")
  message(FATAL_ERROR "PDFIUM_SANITIZE must be address, thread or empty, not ${PDFIUM_SANITIZE}")
endif()

if(PDFIUM_SANITIZE OR PDFIUM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "Sanitizer and fuzzing builds need clang (CC=clang CXX=clang++)")
  endif()
  # Line tables are all that reports need, and they keep the build fast.
  list(APPEND SANITIZER_FLAGS -O1 -gline-tables-only -fno-omit-frame-pointer)
  add_compile_options(${SANITIZER_FLAGS})
  add_link_options(${SANITIZER_FLAGS})
endif()

if(PDFIUM_FUZZ)
  if(NOT PDFIUM_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "PDFIUM_FUZZ needs PDFIUM_SANITIZE=address")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
