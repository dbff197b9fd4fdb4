-- Database version 50022: the product list's view made again (CFME and the picture).
DROP VIEW VI_LISTA_PROD;
CREATE VIEW VI_LISTA_PROD;
