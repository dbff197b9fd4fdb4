#pragma once

#include "reports/estoque/GeraRelEstoqueForm.h"
#include "reports/estoque/relatorios_estoque.h"

// "Relatório de Movimentação": the movement lines by the lists, class, code ending, period and
// type, with the value of the entries and of the exits.
class TGeraRelEstoqueMovForm : public TGeraRelEstoqueBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelEstoqueMovForm(QWidget* parent = nullptr);

protected:
    TGeraRelEstoqueMovForm(const QString& caption, const QString& titulo, QWidget* parent);
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    void preencheMov(FiltroMovEstoque& f) const;
    // the movement report applies no period without its first date; the one without movement
    // applies either date alone, and says so
    QString subtitulo() const;
    QString subtituloAberto() const;

private:
    QLineEdit* codigo_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QComboBox* tipo_;
};

// "Relatório de Produtos Sem Movimentação": the products whose code did not move in the period,
// valued like the current stock.
class TGeraRelEstoqueSemMovForm : public TGeraRelEstoqueMovForm
{
    Q_OBJECT
public:
    explicit TGeraRelEstoqueSemMovForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    FiltroSemMovEstoque filtroSemMov() const;

    QComboBox* status_;
};
