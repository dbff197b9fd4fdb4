#pragma once

#include "stock/compras/compras.h"
#include "stock/compras/entrada_fiscal.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
namespace ui { class DateEdit; class MoneyEdit; }

// "Informações da Nota Fiscal de Entrada": the fiscal entry of a saved purchase order, reloaded
// from the supplier's invoice file, its items' CFOP and CST codes corrected, saved with the
// order's invoice columns, which the editor takes back through nf().
class TComprasNFForm : public QDialog
{
    Q_OBJECT
public:
    TComprasNFForm(db::Database& db, int empresa, const compras::Compra& compra, QWidget* parent = nullptr);

    // The order's invoice columns as "Gravar" wrote them.
    const QVariantMap& nf() const { return nf_; }
    bool gravado() const { return gravado_; }

    void recarregar();                   // "Recarregar dados da NFe"
    void recarregarDe(const QString& arquivo);
    void alterarTodos();                 // "Alterar informações dos itens"
    void alterarItem(int linha);         // double click on a row
    void aplicarAlteracao();             // the panel's "Alterar"
    void zerarIcms();                    // "Zerar ICMS dos itens"
    void gravar();                       // "Gravar"

private:
    void carregaItens();
    void mostraCabecalho();
    // False, with the box's refusal, when a figure box holds a text it does not read; an empty one
    // is 0.
    bool leCabecalho();
    void abrePainel(const QVariant& id, const QString& cfopent);
    void fechaPainel();

    db::Database& db_;
    int empresa_;
    QString ncompra_;
    QVariant idcompra_;
    compras::EntradaFiscal cab_;
    compras::EntradaFiscal lida_; // the entry as read: what the save compares
    QVariantMap nf_;
    QVariantMap nfLida_;          // the order's invoice columns as its editor read them
    std::vector<compras::ItemFiscal> itens_;
    QVariant item_; // the panel's item; invalid for all
    bool gravado_ = false;

    QLineEdit *nfe_, *serie_, *modelo_, *emissao_, *chave_;
    ui::DateEdit* saida_;
    QComboBox* forma_;
    QTabWidget* abas_;
    QTableWidget* grade_;
    ui::MoneyEdit *baseIcms_, *icms_, *baseSt_, *pis_, *cofins_;
    QGroupBox* painel_;
    QLineEdit *cfopEnt_, *cstIpi_, *cstPis_, *cstCofins_, *cstIcms_;
};
