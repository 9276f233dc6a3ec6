-- The report work database, "c:\vorsep\kaldu2000\report\workdb.mdb": the
-- work tables the reports read are made in it at run time (TR_Etichette by
-- the label builders, the shell's own), so the template holds no table.
-- The version mark writes the file's header, so that the empty database is
-- a database file and not an empty file.
PRAGMA user_version = 1;
