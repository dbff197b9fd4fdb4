-- Front-of-store sales files booked here, by company, file name and a digest (SHA-256, in hex) of
-- their bytes. The import writes its row in the unit that books the file and moves the file into
-- "old" only after the commit: a stop between the two finds the file here at the next run and only
-- moves it; a second terminal importing the same file meets this key and books nothing. The same
-- bytes under another name are another day's file of the same till, and go in.
CREATE TABLE ARQUIVOS_ECF (
    EMPRESA INTEGER NOT NULL,
    NOME VARCHAR(150) NOT NULL,
    HASH CHAR(64) CHARACTER SET ASCII NOT NULL,
    DATAIMPORTACAO TIMESTAMP,
    CONSTRAINT PK_ARQUIVOS_ECF PRIMARY KEY (EMPRESA, NOME, HASH)
);
