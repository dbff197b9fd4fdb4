#pragma once

#include <QDialog>
#include <memory>

class ExecucaoRelatorio;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTableView;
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
    // "Exportar p/ Excel": false when cancelled or not written.
    bool exportar();

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void seleciona(QTreeWidgetItem* item);
    void limpa_grade();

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
    bool fecharAoTerminar_ = false;
};
