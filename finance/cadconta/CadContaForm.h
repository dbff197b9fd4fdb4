#pragma once

#include "finance/cadconta/abre_conta.h"
#include "finance/cadconta/cadconta.h"
#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "platform/ui/EditorRegistro.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace ui {
class CampoBusca;
struct Escolha;
} // namespace ui

// "Cadastro de Contas a Receber" / "Cadastro de Contas a Pagar": one instalment with its
// cheque or boleto data, the instalments of the same document and its attachments.
class CadContaForm : public ui::EditorRegistro, public RecebePlanoConta
{
    Q_OBJECT
public:
    // id 0 starts a new instalment with the list's defaults.
    CadContaForm(cadconta::Lado lado, int id, QWidget* parent = nullptr);

    // A settled or cancelled row: its value, dates and boleto account cannot change.
    void travaValores();
    void recebe_planoconta(int idplanoconta, const QString& descricao) override;

    // The attachment panel's "Gravar": registers the attachment, copies the chosen file.
    void gravaAnexo(const QString& descricao, const QString& arquivo);
    // "Visualizar" of the selected attachment.
    void visualizaAnexo();
    void mostraVinculadas();
    void mostraAnexos();

protected:
    bool confere() override;
    void completa(db::Record& r) override;
    void salva(db::Record& r) override;

private:
    void mostraAdicionais();
    bool boleto() const;
    int selecionado() const;

    cadconta::Lado lado_;
    QVariant idplano_;
    QLineEdit* plano_;
    ui::CampoBusca* parte_;
    QComboBox* forneorfunc_ = nullptr;
    QComboBox* especie_;
    QGroupBox* cheque_ = nullptr;
    QGroupBox* grupoBoleto_ = nullptr;
    QComboBox* bltConta_ = nullptr;
    QGroupBox* grupoAnexos_;
    QTabWidget* abas_;
    QTableWidget* vinculadas_;
    QLabel *totalAberto_, *totalPago_;
    QTableWidget* anexos_;
    QWidget* painelAnexo_;
    QLineEdit *descricaoAnexo_, *arquivoAnexo_;
    std::vector<cadconta::Anexo> listaAnexos_;
};

class TCadContaRecForm : public CadContaForm
{
    Q_OBJECT
public:
    explicit TCadContaRecForm(QWidget* parent = nullptr) : CadContaForm(cadconta::Lado::Receber, 0, parent) {}
};

class TCadContaPagForm : public CadContaForm
{
    Q_OBJECT
public:
    explicit TCadContaPagForm(QWidget* parent = nullptr) : CadContaForm(cadconta::Lado::Pagar, 0, parent) {}
};
