# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD=dir -DPREFIX=dir -DSMOKE=script -P install_and_smoke.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${SMOKE} ${PREFIX} RESULT_VARIABLE result)
file(REMOVE_RECURSE ${PREFIX})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed tree failed its smoke test")
endif()
