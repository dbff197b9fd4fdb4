-- Database version 50010: the product list's view made again (the units of sale and purchase).
DROP VIEW VI_LISTA_PROD;
CREATE VIEW VI_LISTA_PROD;
