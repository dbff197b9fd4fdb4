#pragma once

#include "platform/db/Database.h"

#include <QWidget>

namespace db { class Record; }
namespace ui { class Grade; }

namespace firmadmin {

// "Gerenciamento de Empresas": the companies of the database on the program's own connection,
// opened with the `base` of the config.ini it is given when the window is first shown.
class TPrincipalForm : public QWidget
{
    Q_OBJECT
public:
    explicit TPrincipalForm(const QString& configIni, QWidget* parent = nullptr);

    db::Database Database;

    void cadastrar();
    void alterar();
    void excluir();
    void comandosSql();
    void atualiza();

Q_SIGNALS:
    // The connection was made (the Firebird client takes the stop signals at that moment).
    void conectado();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void conecta();
    int idAtual() const; // 0 on an empty list
    void edita(db::Record& empresa, const QString& tipo);

    QString configIni_;
    ui::Grade* grade_;
    bool conectou_ = false;
};

} // namespace firmadmin
