-- Database version 50003: the version row gets its key.
ALTER TABLE VERSAOBD ADD CONSTRAINT PK_VERSAOBD PRIMARY KEY (ID);
