#pragma once

#include "registries/produtos/busca/BuscaProdForm.h"
#include "reports/base/GeraRelBaseForm.h"
#include "reports/estoque/relatorios_estoque.h"

class QCheckBox;

// "Kardex": the stock card of one product over the listed companies, optionally within a period.
class TGeraKardexForm : public TGeraRelBaseForm, public RecebeProdutoEscolhido
{
    Q_OBJECT
public:
    explicit TGeraKardexForm(QWidget* parent = nullptr);

    void recebe_produto(const ProdutoEscolhido& produto, const TBuscaProdForm& busca) override;
    // Enter in the code box: the first active product whose code ends with the text.
    void localizaCodigo();
    // "Localizar": the product picker.
    void localizar();

protected:
    bool confere() override;
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    FiltroKardex filtroKardex() const;

    QLineEdit* codigo_;
    QLineEdit* descricao_;
    QCheckBox* porData_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
};
