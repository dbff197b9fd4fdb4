-- The amounts paid and received per chart-of-accounts code, read by the grouped reports and the
-- balance. Made over any older view of these names. The join leaves the chart key's index of the
-- instalments alone, so a period is read through its payment dates.
CREATE OR ALTER VIEW CONTASPAGPLANOCONTA (CODHIERARQUIA, VALORTOTAL, DATAPAG, EMPRESA) AS
SELECT P.CODHIERARQUIA, C.VALORPAG, C.DATAPAG, C.EMPRESA
FROM CONTASPAG C
JOIN PLANODECONTA P ON P.IDPLANOCONTA = C.IDPLANOCONTA + 0
WHERE C.DATAPAG IS NOT NULL;
-- the balance row (id 0) and receivables replaced by a renegotiation were received through others
CREATE OR ALTER VIEW CONTASRECPLANOCONTA (CODHIERARQUIA, VALORTOTAL, DATAPAG, EMPRESA) AS
SELECT P.CODHIERARQUIA, C.VALORPAG, C.DATAPAG, C.EMPRESA
FROM CONTASREC C
JOIN PLANODECONTA P ON P.IDPLANOCONTA = C.IDPLANOCONTA + 0
WHERE C.DATAPAG IS NOT NULL AND C.IDCONTAREC <> 0 AND C.IDCONTAREC_REPARC + 0 IS NULL;
