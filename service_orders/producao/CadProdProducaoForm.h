#pragma once

#include "registries/produtos/busca/BuscaProdForm.h"
#include "registries/produtos/busca/alvos_producao.h"
#include "service_orders/producao/composicao.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
namespace ui { class GradeEditavel; class MoneyEdit; }

// "Matérias-primas para produção": the composition of the product `idproduto` (a property the
// product list sets), kept in memory until "Gravar"; "Cancelar" and closing drop it.
class TCadProdProducaoForm : public QDialog, public ComposicaoProduto, public RecebeProdutoEscolhido
{
    Q_OBJECT
public:
    explicit TCadProdProducaoForm(QWidget* parent = nullptr);

    bool carrega();
    void localizar();
    void retirar();
    void copiar();
    bool gravar();
    const producao::Composicao& composicao() const { return c_; }

    bool editando() const override { return carregado_; }
    void acrescenta(const documentos::Linha& l) override;
    void recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm& busca) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostra();
    void celula(int i, const QString& campo);

    producao::Composicao c_;
    bool carregado_ = false;
    QLineEdit* codigo_;
    QLineEdit* descricao_;
    ui::MoneyEdit* minima_;
    QCheckBox* escolha_;
    ui::GradeEditavel* grade_;
};
