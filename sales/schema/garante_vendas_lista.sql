-- Start-up upkeep: the order desk searches a company's orders by period, and a client's history
-- reads its latest orders first, walking this index backwards instead of sorting all of them.
CREATE INDEX VENDAS_IDX_EMPRESA_DATA ON VENDAS (EMPRESA, DATAVENDA);
CREATE DESCENDING INDEX VENDAS_IDX_CLIENTE_DATA_D ON VENDAS (EMPRESA, IDCLIENTE, DATAVENDA);
