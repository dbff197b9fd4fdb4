# zeltra_embed(<target> <function> <files...>): compiles the files into <target> as
# `std::vector<EmbeddedFile> <function>()`, in the order given (names without folders).
function(zeltra_embed target func)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${func}_embedded.cpp)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${_out} -DFUNC=${func} "-DFILES=${ARGN}"
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedGen.cmake
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/cmake/EmbedGen.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()
