# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings and sanitizers for every target of the project.
option(CALMERIX_WERROR "Treat warnings as errors" OFF)
set(CALMERIX_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'address' (ASan+UBSan) or 'thread' (TSan)")

add_compile_options(-Wall -Wextra)
if(CALMERIX_WERROR)
  add_compile_options(-Werror)
endif()

if(CALMERIX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CALMERIX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT CALMERIX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CALMERIX_SANITIZE must be empty, 'address' or 'thread'")
endif()
