#pragma once

#include "platform/ui/EditorDocumento.h"
#include "stock/cotacao/cotacoes.h"

class QLineEdit;
class QTabWidget;
namespace ui { class CampoBusca; class GradeEditavel; class LinhaEntrada; }

// ":: Cotação para Compra": the quotation editor on the document kit. Products by code, by the
// description list or by "qtde * barcode", merged by code; the suppliers asked, with their
// terms typed into the grid; "Gravar" writes it all at once, "Cancelar" drops the editor's changes.
class TCotacaoForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    explicit TCotacaoForm(QWidget* parent = nullptr);

    void abre(const cotacao::Cotacao& c);
    const cotacao::Cotacao& cotacao() const { return c_; }

    void incluir();           // "Incluir [ctrl + enter]"
    void porBarras();         // Enter in "por Código de Barras:"
    void retirar();           // "Retirar" of the items
    void localizarProduto();  // "Localizar"
    void incluirFornecedor();
    void retirarFornecedor();
    void localizarFornecedor();
    bool gravar();

private:
    void monta();
    void mostraItens();
    void mostraFornecedores();
    bool leCabecalho();
    void produtoNaEntrada(const std::optional<cotacao::Produto>& p);

    cotacao::Cotacao c_;
    ui::CampoBusca* funcionario_;
    QTabWidget* abas_;
    ui::LinhaEntrada* entrada_;
    QLineEdit *un_, *barras_, *codForne_, *nomeForne_;
    ui::GradeEditavel *itens_, *fornecedores_;
};

// Opens the editor on a quotation (an invalid id: a new one); the saved quotation's id, or
// invalid when nothing was saved.
QVariant abre_cotacao(const QVariant& idcotacao, QWidget* parent = nullptr);
