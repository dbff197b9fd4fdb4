-- Database version 50005: longer notes on order lines.
ALTER TABLE IVENDAS ALTER OBS TYPE VARCHAR(2000);
