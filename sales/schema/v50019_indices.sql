-- Database version 50019: orders by status.
CREATE INDEX VENDAS_IDX_STATUS ON VENDAS (STATUS);
