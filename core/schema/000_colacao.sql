-- Text sorts as a Brazilian reader expects ("Bálsamo" before "Buritizal"): every UTF8 column
-- created after this line takes the Unicode collation, which orders by letter first and accent
-- and case after, while equality and LIKE still tell accents and case apart. Runs before any table.
ALTER CHARACTER SET UTF8 SET DEFAULT COLLATION UNICODE;
