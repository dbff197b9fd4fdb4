#pragma once

#include "quotes/orcamentos/linhas_orcamento.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLineEdit;
class QComboBox;
namespace ui {
class EditorDocumento;
class GradeEditavel;
class LinhaEntrada;
class MoneyEdit;
}

// The pages of the quote's window that hold its lines: "Itens" (bar code, the kit's entry row
// with the unit's measures, "Localizar", "Retirar", "Cadastrar Produto", "Editar" and the grid)
// and "Serviços" (the service table, the entry row, "Retirar" and the grid). Each action runs a
// line rule of linhas_orcamento.h on the quote and says so through `mudou`.
class ItensOrcamento : public QWidget
{
    Q_OBJECT
public:
    ItensOrcamento(ui::EditorDocumento& janela, orcamentos::Orcamento& o, QWidget* pai);
    ~ItensOrcamento() override;

    std::function<void()> leCabecalho = [] {};
    std::array<QString, 3> tabelas; // EST_TAB01..03
    bool infoProd = false;          // O_INFOPROD "S"

    void mostra();
    void limpa();
    void incluir();
    void leCodigoBarras();
    void retirar();
    void localizar();
    void porCodigo(const QString& codigo);
    ui::LinhaEntrada* entrada() const { return entrada_; }
    ui::GradeEditavel* grade() const { return grade_; }
    // The grid's current line; -1 when none.
    int linhaAtual() const;

Q_SIGNALS:
    void mudou();

private:
    class Alvo;
    void produto(const QString& nprod, const QString& descricao, const std::array<money::Decimal, 3>& precos, bool achou);
    void medidas(orcamentos::TipoUnidade t);

    ui::EditorDocumento& janela_;
    orcamentos::Orcamento& o_;
    QLineEdit* barras_;
    ui::LinhaEntrada* entrada_;
    ui::MoneyEdit *comp_, *larg_, *alt_;
    ui::GradeEditavel* grade_;
    std::unique_ptr<Alvo> alvo_;
};

class ServicosOrcamento : public QWidget
{
    Q_OBJECT
public:
    ServicosOrcamento(ui::EditorDocumento& janela, orcamentos::Orcamento& o, QWidget* pai);

    std::array<QString, 3> tabelas; // SERV_TAB01..03

    void mostra();
    void incluir();
    void retirar();
    QComboBox* tabela() const { return tabela_; }
    ui::LinhaEntrada* entrada() const { return entrada_; }

Q_SIGNALS:
    void mudou();

private:
    void servico(const QString& codigo, const QString& descricao, const std::array<money::Decimal, 3>& precos, bool achou);

    ui::EditorDocumento& janela_;
    orcamentos::Orcamento& o_;
    QComboBox* tabela_;
    ui::LinhaEntrada* entrada_;
    ui::GradeEditavel* grade_;
};
