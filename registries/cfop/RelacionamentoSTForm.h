#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
namespace ui { class EditorLinhas; class Teclado; }

// "Relacionamento (ICMS / ICMS ST / UF / NCM)": the ICMS rates, base, situation and MVA per
// destination state and NCM, with the NCM's description taken from the NCM list.
class TRelacionamentoSTForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRelacionamentoSTForm(QWidget* parent = nullptr);

    ui::EditorLinhas& editor() { return *editor_; }
    void pesquisar();
    // Chooses a CSV file of the official NCM list and loads it.
    void importarNcm();
    void reject() override;

private:
    // The NCM typed is looked up and its description copied; an unknown one keeps the old.
    void procuraNcm();
    void mostraSituacaoNcm();

    ui::EditorLinhas* editor_;
    ui::Teclado* teclado_;
    QComboBox* criterio_;
    QLineEdit* texto_;
    QLineEdit* ncm_;
    QLineEdit* descricao_;
    QLabel* ncmVazia_;
    QString ordem_ = QStringLiteral("NCM");
    bool decrescente_ = false;
    bool avisouVazia_ = false;
};
