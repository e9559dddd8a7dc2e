# Turns every .js file of some folders into a generated C++ source holding it as a byte array,
# so page scripts live as real script files next to the code they belong to and the program
# still carries them.
#   embed_scripts(<target> <folder>...) -> static library <target>, header "embedded_scripts.hpp"
#   with shell::scripts::get("name.js") -> std::string_view (empty when unknown).
# Scripts are found by file name alone, so two folders must not hold the same name.
function(embed_scripts target)
    set(scripts "")
    foreach(folder IN LISTS ARGN)
        file(GLOB folder_scripts CONFIGURE_DEPENDS ${folder}/*.js)
        list(APPEND scripts ${folder_scripts})
    endforeach()
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(out_cpp ${out_dir}/embedded_scripts.cpp)
    # A list cannot pass through -D as it is: its separator would split the command line.
    string(REPLACE ";" "|" folders "${ARGN}")
    add_custom_command(
        OUTPUT ${out_cpp}
        COMMAND ${CMAKE_COMMAND} -DOUT=${out_cpp} "-DFOLDERS=${folders}"
                -P ${PROJECT_SOURCE_DIR}/cmake/GenerateEmbeddedScripts.cmake
        DEPENDS ${scripts} ${PROJECT_SOURCE_DIR}/cmake/GenerateEmbeddedScripts.cmake
        COMMENT "Embedding page scripts"
        VERBATIM)
    add_library(${target} STATIC ${out_cpp})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
