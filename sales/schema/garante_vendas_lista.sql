-- Start-up upkeep: the order desk searches a company's orders by period, and a client's history
-- reads its orders by date.
CREATE INDEX VENDAS_IDX_EMPRESA_DATA ON VENDAS (EMPRESA, DATAVENDA);
CREATE INDEX VENDAS_IDX_CLIENTE_DATA ON VENDAS (EMPRESA, IDCLIENTE, DATAVENDA);
