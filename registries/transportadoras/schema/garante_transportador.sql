-- Start-up upkeep of the carriers: the tables and columns that databases made before them lack.
ALTER TABLE TRANSPORTADOR ADD FONE1 VARCHAR(15);
ALTER TABLE TRANSPORTADOR ADD FONE2 VARCHAR(15);
ALTER TABLE TRANSPORTADOR ADD OBS VARCHAR(500);
