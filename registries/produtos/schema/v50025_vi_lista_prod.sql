-- Database version 50025: the product list's view made again (the notes).
DROP VIEW VI_LISTA_PROD;
CREATE VIEW VI_LISTA_PROD;
