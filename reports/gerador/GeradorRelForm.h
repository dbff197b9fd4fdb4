#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class ExecucaoRelatorio;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTableView;
class QThread;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class ModeloRelatorio;
namespace ui { class DateEdit; }

// "Gerador de Relatório": the company's own reports as a tree, the statement in an editor, its
// three parameters, the result read as the grid scrolls and its spreadsheet.
class TGeradorRelForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGeradorRelForm(QWidget* parent = nullptr);
    ~TGeradorRelForm() override;

    // Reads the company's reports into the tree again.
    void carrega_relatorios();
    // "Gerar Relatório" and F9: false when refused, failed (said) or cancelled. The statement runs
    // on another thread while the window keeps answering; after a moment "Cancelar" stops it and
    // the report stays as it was before.
    bool gerar();
    // "Exportar p/ Excel": the rest of the result read like the statement (the window answering,
    // "Cancelar" offered) before the file is asked for; false when cancelled or not written.
    bool exportar();

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void seleciona(QTreeWidgetItem* item);
    void limpa_grade();
    // Runs `leitura` on a thread of its own while the window keeps answering: what would start
    // another read waits, "Cancelar" shows after a moment; `fim` runs here once it returned.
    void em_fundo(ExecucaoRelatorio* x, std::function<void()> leitura, std::function<void()> fim);
    // The grid's next batch, read the same way.
    void le_mais();
    void ajusta_colunas();

    QTreeWidget* arvore_;
    QPlainTextEdit* sql_;
    ui::DateEdit* data1_;
    ui::DateEdit* data2_;
    QLineEdit* filtro_;
    QTableView* grade_;
    QPushButton* cancelar_;
    QList<QWidget*> paradosAoGerar_; // what waits while a statement runs
    std::unique_ptr<ModeloRelatorio> modelo_;
    ExecucaoRelatorio* executando_ = nullptr;
    QThread* trabalho_ = nullptr;
    QTimer* oferece_;
    QTimer* insiste_; // a stop asked before the engine started the statement found nothing to stop
    bool fecharAoTerminar_ = false;
};
