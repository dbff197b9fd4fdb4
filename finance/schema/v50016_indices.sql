-- Database version 50016: the cheque history by cheque and by date. Each index name stands on
-- the other column, as the field's databases have them.
CREATE INDEX HISTORICOCHEQUES_IDX_DATA ON HISTORICOCHEQUES (IDCHEQUE);
CREATE INDEX HISTORICOCHEQUES_IDX_IDCHEQUE ON HISTORICOCHEQUES (DATA);
