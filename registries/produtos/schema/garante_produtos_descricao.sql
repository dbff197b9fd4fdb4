-- Start-up upkeep: the products by description, so that a listing in that order (the inventory
-- register) walks the index instead of sorting every product's wide record.
CREATE INDEX PRODUTOS_IDX_DESCRICAO ON PRODUTOS (DESCRICAO);
