#pragma once

#include "reports/base/GeraRelBaseForm.h"

struct FiltroProdutosEstoque;
class QCheckBox;

// What the stock dialogs share: the current company's "Grupo", "Marca" and "Localização" lists,
// each with an empty first item, and the "Classe" choice.
class TGeraRelEstoqueBaseForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    using TGeraRelBaseForm::TGeraRelBaseForm;

protected:
    // The lists on that row and the next ("Marca" when asked).
    void listas(int linha, bool comMarca = true);
    void classe(int linha, int coluna = 0);
    void preenche(FiltroProdutosEstoque& f) const;
    QString classeEscolhida() const;

private:
    QComboBox* grupo_ = nullptr;
    QComboBox* marca_ = nullptr;
    QComboBox* localiza_ = nullptr;
    QComboBox* classe_ = nullptr;
};

// "Estoque Atual": products by the lists, class and status, optionally only those in stock,
// in model 1 (prices and stock values) or model 2 (supplier's code).
class TGeraRelEstoqueForm : public TGeraRelEstoqueBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelEstoqueForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QComboBox* status_;
    QComboBox* modelo_;
    QCheckBox* somenteComEstoque_;
};

// "Relatório de Estoque Mínimo / Máximo".
class TGeraRelEstoqueMinForm : public TGeraRelEstoqueBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelEstoqueMinForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QComboBox* filtro_;
};

// "Tabela de Preço": the active products with one price table's prices.
class TGeraRelEstoqueTabelaForm : public TGeraRelEstoqueBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelEstoqueTabelaForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QCheckBox* somenteComEstoque_;
    QComboBox* tabela_;
    QCheckBox* semQtde_;
    QCheckBox* semMarcaGrupo_;
};

// "Relatório de Estoque - Nº de Serie": the serial numbers by the lists, the product's status,
// a code ending and a serial.
class TGeraRelEstoqueSerieForm : public TGeraRelEstoqueBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelEstoqueSerieForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QComboBox* status_;
    QLineEdit* codigo_;
    QLineEdit* serial_;
};

// "Relatório de Estoque (Lotes)": the lots with a balance of the products of the lists and class.
class TGeraRelEstoqueLotesForm : public TGeraRelEstoqueBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelEstoqueLotesForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
};
