# Resource-only DLLs (qvdlg.dll, qvbmp.dll): resources and an entry point
# that does nothing, linked without the C runtime, so they load on both widths
# with LoadLibrary and hold no code of ours.
#   qv_resource_dll(target rc-file ...)
set(QV_RESOURCE_DLL_ENTRY ${CMAKE_CURRENT_LIST_DIR}/resourcedll/entry.c)

function(qv_resource_dll target)
  add_library(${target} SHARED ${ARGN} ${QV_RESOURCE_DLL_ENTRY})
  qv_module(${target})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
  # 32-bit symbols of __stdcall functions carry an underscore and their argument bytes.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(entry _ResourceDllEntry@12)
  else()
    set(entry ResourceDllEntry)
  endif()
  target_link_options(${target} PRIVATE -nostdlib -Wl,-e,${entry} -Wl,--exclude-all-symbols -Wl,--fatal-warnings)
  target_link_libraries(${target} PRIVATE kernel32)
endfunction()
