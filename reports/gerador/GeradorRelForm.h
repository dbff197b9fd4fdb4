#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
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
    // "Gerar Relatório" and F9: false when refused or failed (said).
    bool gerar();
    // "Exportar p/ Excel": false when cancelled or not written.
    bool exportar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void seleciona(QTreeWidgetItem* item);

    QTreeWidget* arvore_;
    QPlainTextEdit* sql_;
    ui::DateEdit* data1_;
    ui::DateEdit* data2_;
    QLineEdit* filtro_;
    QTableView* grade_;
    std::unique_ptr<ModeloRelatorio> modelo_;
};
