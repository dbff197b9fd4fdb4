-- Database version 50002: sold items with their order's date, client, seller and status. This is
-- the view's one definition, as it stands since version 50023 added the order's plan of account;
-- later versions that make it again refer to it with a bodiless CREATE VIEW.
DROP VIEW VIPRODVEND;
CREATE VIEW VIPRODVEND (NVENDA, NPROD, DESCRICAO, QTDE, VALORPROD, VALORTOTAL, EMPRESA, DATAVENDA,
                        IDCLIENTE, NOMECLI, IDVENDEDOR, VENDEDOR, STATUS, OBS, PLANOCONTA) AS
SELECT I.NVENDA, I.NPROD, I.DESCRICAO, I.QTDE, I.VALORPROD, I.VALORTOTAL, I.EMPRESA, V.DATAVENDA,
       V.IDCLIENTE, V.NOMECLI, V.IDVENDEDOR, V.VENDEDOR, V.STATUS, I.OBS, V.PLANOCONTA
FROM IVENDAS I
LEFT JOIN VENDAS V ON V.NVENDA = I.NVENDA AND V.EMPRESA = I.EMPRESA;
