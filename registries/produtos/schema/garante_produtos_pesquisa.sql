-- Start-up upkeep of the product searches: indexes a database gets at its next start when it
-- lacks them, whatever version it is at.
-- the bar-code search of the list and the price check
CREATE INDEX PRODUTOS_IDX_CODBARRAS ON PRODUTOS (CODBARRAS);
-- codes that end with a text: the reversed code starts with the reversed text
CREATE INDEX PRODUTOS_IDX_NPROD_INVERSO ON PRODUTOS COMPUTED BY (REVERSE(NPROD));
