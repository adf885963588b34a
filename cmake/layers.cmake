# SPDX-License-Identifier: GPL-3.0-or-later
# One static library per folder of the source tree, ravelta_<folder>, linking PRIVATE only
# the layers that tools/layers.txt allows it. A function called across the layers without
# that link is an undefined reference in every program and test that links the lower
# layer alone, so the build fails where the layers would be broken.

# Reads the allowed layers of `folder` from the layer file into `out`.
function(ravelta_layers_of layer_file folder out)
    file(STRINGS ${layer_file} lines REGEX "^${folder}:")
    list(LENGTH lines found)
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "${layer_file} names the folder ${folder} ${found} times, not once")
    endif()
    string(REGEX REPLACE "^${folder}:[ ]*" "" below "${lines}")
    separate_arguments(below UNIX_COMMAND "${below}")
    set(${out} ${below} PARENT_SCOPE)
endfunction()

# ravelta_layer(folder SOURCES a.cpp ... [LINKS Qt6::Core ...])
function(ravelta_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYER_FILE" "SOURCES;LINKS")
    if(NOT arg_LAYER_FILE)
        set(arg_LAYER_FILE ${PROJECT_SOURCE_DIR}/tools/layers.txt)
    endif()
    ravelta_layers_of(${arg_LAYER_FILE} ${folder} below)
    add_library(ravelta_${folder} STATIC ${arg_SOURCES})
    target_include_directories(ravelta_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
    foreach(layer IN LISTS below)
        target_link_libraries(ravelta_${folder} PRIVATE ravelta_${layer})
    endforeach()
    if(arg_LINKS)
        target_link_libraries(ravelta_${folder} PUBLIC ${arg_LINKS})
    endif()
endfunction()
