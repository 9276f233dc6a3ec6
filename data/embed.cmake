# Embeds data files into C++ sources at build time.
#   -DIN_DIR=<dir> -DOUT=<file>        every *.sql of IN_DIR as a table of (name, text) pairs
#   -DSTRINGS=<tsv> -DOUT=<file>       the string-resource table as one text
# Raw string literals cannot hold their own delimiter; the data files never do.
if(DEFINED STRINGS)
  file(READ ${STRINGS} text)
  file(WRITE ${OUT} "// Generated from data/stringhe.tsv: do not edit.\n#include \"data/Stringhe.h\"\n\nnamespace kaldu::data {\n\nconst char* stringTableText() {\n    return R\"kaldu_tsv(${text})kaldu_tsv\";\n}\n\n}  // namespace kaldu::data\n")
  return()
endif()

file(GLOB schemas ${IN_DIR}/*.sql)
list(SORT schemas)
set(body "// Generated from data/*.sql: do not edit.\n#include \"data/Schemas.h\"\n\nnamespace kaldu::data {\n\nconst std::vector<Schema>& schemas() {\n    static const std::vector<Schema> all = {\n")
foreach(f ${schemas})
  get_filename_component(name ${f} NAME_WE)
  file(READ ${f} text)
  string(APPEND body "        {\"${name}\", R\"kaldu_sql(${text})kaldu_sql\"},\n")
endforeach()
string(APPEND body "    };\n    return all;\n}\n\n}  // namespace kaldu::data\n")
file(WRITE ${OUT} "${body}")
