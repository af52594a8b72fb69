# Helpers that keep the targets' source lists in the folders themselves: a file added
# to a folder is part of its target at the next configure (CONFIGURE_DEPENDS).

set(FOLIVANT_WARNINGS -Wall -Wextra)

function(folivant_warnings target)
  target_compile_options(${target} PRIVATE ${FOLIVANT_WARNINGS})
  if(FOLIVANT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# folivant_library(name folder...): a static library of every .cpp below the folders;
# headers sit beside their sources and are included from the project root.
function(folivant_library name)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  folivant_warnings(${name})
endfunction()
