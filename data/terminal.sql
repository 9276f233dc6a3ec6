-- The terminal database (terminal.mdb): the data prepared for the handheld
-- barcode terminals. Its tables join as the terminal roads are built; the
-- template exists from the start because start-up copies it into the data
-- folder of every installation.
PRAGMA user_version = 1;
