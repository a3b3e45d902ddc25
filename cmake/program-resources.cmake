# The programs' icon, made by our own script; every program's resource script includes
# program_resources.rc, which names it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZEL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(ZEL_ICON ${ZEL_GENERATED_DIR}/zel.ico)
add_custom_command(
  OUTPUT ${ZEL_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_GENERATED_DIR}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make-icon.py ${ZEL_ICON}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-icon.py
  COMMENT "Making the programs' icon")
add_custom_target(zel_icon DEPENDS ${ZEL_ICON})

# Adds the shared program resources to a program target.
function(zel_program_resources target rc)
  target_include_directories(${target} PRIVATE ${ZEL_GENERATED_DIR})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${ZEL_ICON};${CMAKE_SOURCE_DIR}/src/win/program_resources.rc;${CMAKE_SOURCE_DIR}/src/win/program.manifest")
  add_dependencies(${target} zel_icon)
endfunction()
