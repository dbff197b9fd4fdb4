#pragma once

#include <QDialog>

namespace db { class Database; }
class ModeloResultado;
class QPlainTextEdit;
class QTableView;
class QTabWidget;

// "Comandos SQL": runs any statement on the connection it is given and shows a query's rows.
// The history of the statements run lives while the window is open.
class TSQLForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSQLForm(db::Database& db, QWidget* parent = nullptr);

    void executar();
    void exportar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override; // F9 in the memo runs it

private:
    db::Database& db_;
    QTabWidget* paginas_;
    QPlainTextEdit* memo_;
    QPlainTextEdit* historico_;
    QTableView* grade_;
    ModeloResultado* modelo_;
};
