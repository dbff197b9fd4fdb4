-- Database version 50023: the sold-items view made again with the order's plan of account.
DROP VIEW VIPRODVEND;
CREATE VIEW VIPRODVEND;
