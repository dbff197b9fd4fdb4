#pragma once

#include <QDialog>

namespace db { class Database; }
class QButtonGroup;

// "Manutenção de Tabelas": deletes all data of one area for the company it is given.
class TManutTabelasForm : public QDialog
{
    Q_OBJECT
public:
    TManutTabelasForm(db::Database& db, int empresa, QWidget* parent = nullptr);

    void excluir();

private:
    db::Database& db_;
    int empresa_;
    QButtonGroup* tabelas_;
};
