# Turns every .js file of a folder into a generated C++ source holding it as a byte array, so
# page scripts live as real script files and the program still carries them.
#   embed_scripts(<target> <folder>) -> static library <target>, header "embedded_scripts.hpp"
#   with shell::scripts::get("name.js") -> std::string_view (empty when unknown).
function(embed_scripts target folder)
    file(GLOB scripts CONFIGURE_DEPENDS ${folder}/*.js)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(out_cpp ${out_dir}/embedded_scripts.cpp)
    add_custom_command(
        OUTPUT ${out_cpp}
        COMMAND ${CMAKE_COMMAND} -DOUT=${out_cpp} -DFOLDER=${folder}
                -P ${PROJECT_SOURCE_DIR}/cmake/GenerateEmbeddedScripts.cmake
        DEPENDS ${scripts} ${PROJECT_SOURCE_DIR}/cmake/GenerateEmbeddedScripts.cmake
        COMMENT "Embedding page scripts")
    add_library(${target} STATIC ${out_cpp})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
