-- Database version 50007: a product's supplier codes by product.
CREATE INDEX PRODUTOSFORNE_IDX_IDPRODUTO ON PRODUTOSFORNE (IDPRODUTO);
