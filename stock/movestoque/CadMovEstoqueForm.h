#pragma once

#include "platform/db/Record.h"
#include "platform/ui/Campos.h"
#include "platform/ui/EditorDocumento.h"
#include "registries/produtos/busca/BuscaProdForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class GradeLinhas;
class LinhaEntrada;
class MoneyEdit;
}

// "Movimentação de Estoque": a manual entry or exit in two stages. Lines are stored as they are
// typed under the editor's provisional key and count nothing; "Gravar" numbers the movement and
// keeps it "Em Andamento"; "Concluir" makes the lines of stock-controlled products count and
// then asks for serial numbers and lots. Closing without saving drops the lines typed here.
class TCadMovEstoqueForm : public ui::EditorDocumento, public RecebeProdutoEscolhido
{
    Q_OBJECT
public:
    explicit TCadMovEstoqueForm(QWidget* parent = nullptr);
    ~TCadMovEstoqueForm() override;

    // "Cadastrar": a new movement of type "Entrada" or "Saída".
    void novo(const QString& tipo);
    // "Alterar": a stored movement; false when it is gone. A concluded one opens with its lines
    // read-only.
    bool abre(int idprodmov);

    // The actions, for the buttons and for tests.
    void leBarras();
    void procuraCodigo();
    void localizar();
    void adicionar();
    void retirar();
    bool gravar();
    bool concluir();

    const QString& chave() const { return chave_; }
    const db::Record& cabecalho() const { return cab_; }
    QLineEdit* campoBarras() const { return barras_; }
    QLineEdit* campoCodigo() const;
    ui::MoneyEdit* campoQtde() const;
    ui::GradeLinhas* grade() const { return grade_; }

    void recebe_produto(const ProdutoEscolhido& produto, const TBuscaProdForm& busca) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void montaLinhas();
    void mostraLinhas();
    bool podeFechar();
    bool concluido() const;
    bool confereCabecalho();

    db::Record cab_;
    ui::Campos campos_;
    QString chave_;
    QLabel* titulo_;
    QLineEdit* barras_;
    ui::LinhaEntrada* entrada_; // code, description and quantity
    QPushButton *localizar_, *adicionar_, *retirar_, *concluir_, *gravar_, *cancelar_;
    ui::GradeLinhas* grade_;
    bool fechado_ = false;
};
