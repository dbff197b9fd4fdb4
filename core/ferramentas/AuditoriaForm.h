#pragma once

#include <QDialog>

namespace db { class Database; }
namespace ui { class DateEdit; }
class ModeloResultado;
class QComboBox;
class QTableView;

// "Auditoria": the change log kept by database triggers, listed and cleared.
class TAuditoriaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAuditoriaForm(db::Database& db, QWidget* parent = nullptr);

    void pesquisar();
    void excluir();

private:
    db::Database& db_;
    QComboBox* tabela_;
    ui::DateEdit *de_, *ate_;
    QTableView* grade_;
    ModeloResultado* modelo_;
};
