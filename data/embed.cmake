# Writes every *.sql of IN_DIR into OUT as a table of (name, text) pairs.
file(GLOB schemas ${IN_DIR}/*.sql)
list(SORT schemas)
set(body "// Generated from data/*.sql: do not edit.\n#include \"data/Schemas.h\"\n\nnamespace kaldu::data {\n\nconst std::vector<Schema>& schemas() {\n    static const std::vector<Schema> all = {\n")
foreach(f ${schemas})
  get_filename_component(name ${f} NAME_WE)
  file(READ ${f} text)
  # Raw string literals cannot hold their own delimiter; the schemas never do.
  string(APPEND body "        {\"${name}\", R\"kaldu_sql(${text})kaldu_sql\"},\n")
endforeach()
string(APPEND body "    };\n    return all;\n}\n\n}  // namespace kaldu::data\n")
file(WRITE ${OUT} "${body}")
