-- Start-up upkeep: an order's lines by product and an order by its number. The stock reserved by
-- open orders (VI_ESTOQUE_RESERVA) is read through them for each product a list shows, instead of
-- summing every open order line once per product.
CREATE INDEX IVENDAS_IDX_NPROD ON IVENDAS (NPROD);
CREATE INDEX VENDAS_IDX_NVENDA ON VENDAS (NVENDA);
