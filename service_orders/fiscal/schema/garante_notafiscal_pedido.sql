-- Start-up upkeep: a sale's invoices are found by its order number and company; the stock card
-- reads them for each of a product's lines, which without it read every invoice each time.
CREATE INDEX NOTAFISCAL_IDX_PEDIDO ON NOTAFISCAL (NPEDIDO, EMPRESA);
