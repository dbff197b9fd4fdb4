#pragma once

#include "platform/ui/Campos.h"

#include <QDialog>

namespace db { class Database; class Record; }

namespace firmadmin {

// "Cadastro": a company's names and CNPJ. The row stays in memory until "Gravar" saves it, so
// closing the window any other way leaves nothing behind.
class TCadForm : public QDialog
{
    Q_OBJECT
public:
    TCadForm(db::Database& db, db::Record& empresa, QWidget* parent = nullptr);

    // "cad" while a new company is made (it then gets its settings row), empty for a change.
    QString tipo;

    void gravar();

private:
    db::Database& db_;
    db::Record& empresa_;
    ui::Campos campos_;
};

} // namespace firmadmin
