# Writes the resource table of one target (see OvixResources.cmake). Run with -P and
# -DDIRECTORY=<resources folder> -DOUTPUT=<generated .cpp> -DPREFIX=<C identifier of the target>.
# The bytes are assembled into the object with .incbin; the file's MD5 in the source makes a compiler
# cache see a changed resource as a changed source.
cmake_minimum_required(VERSION 3.25)
if(DIRECTORY MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "ovix_resources: the folder ${DIRECTORY} has a quote or backslash in its path")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DIRECTORY} ${DIRECTORY}/*)
list(SORT files)

set(assembly "")
set(declarations "")
set(entries "")
set(hashes "")
set(seen "")
set(index 0)
foreach(file ${files})
    if(NOT file MATCHES "^([A-Za-z0-9_]+)/([A-Za-z0-9_][A-Za-z0-9_.-]*)$")
        message(FATAL_ERROR "ovix_resources: ${DIRECTORY}/${file} is not <TYPE>/<NAME>.<extension>")
    endif()
    set(type ${CMAKE_MATCH_1})
    get_filename_component(name ${CMAKE_MATCH_2} NAME_WLE)
    string(TOUPPER "${type}/${name}" key)
    if(key IN_LIST seen)
        message(FATAL_ERROR "ovix_resources: a second resource ${name} of type ${type} in ${DIRECTORY}/${file}")
    endif()
    list(APPEND seen ${key})
    file(SIZE ${DIRECTORY}/${file} size)
    file(MD5 ${DIRECTORY}/${file} hash)
    set(symbol ovix_resource_${PREFIX}_${index})
    string(APPEND assembly "    .globl ${symbol}\n    .hidden ${symbol}\n    .balign 16\n${symbol}:\n"
                           "    .incbin \"${DIRECTORY}/${file}\"\n    .byte 0\n")
    string(APPEND declarations "__attribute__((visibility(\"hidden\"))) extern const Byte ${symbol}[];\n")
    string(APPEND entries "    {u\"${name}\", u\"${type}\", ${symbol}, ${size}},\n")
    string(APPEND hashes "// ${file} ${hash}\n")
    math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}.new "// Generated from ${DIRECTORY} by cmake/OvixResourceTable.cmake.
${hashes}
#include \"RTL.Resources.h\"

asm(R\"(
    .section .rodata.ovix_resource_data,\"a\"
${assembly}    .previous
)\");

extern \"C\" {
${declarations}}

namespace {

const TResourceEntry Entries[] = {
${entries}};

const TResourceTable Table{Entries, ${index}};

[[gnu::used, gnu::section(\"ovix_resources\")]] const TResourceTable* const TableAddress = &Table;

} // namespace
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
