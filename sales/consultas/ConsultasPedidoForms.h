#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace ui { class DateEdit; class Grade; }

// "Localizar Pedido de Venda": orders of the company by number, client code or name, of one day
// when "por Data:" is ticked; "OK" hands the row's number to the caller.
class TBuscaPedidoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBuscaPedidoForm(QWidget* parent = nullptr);

    QString variavel;
    std::function<void(const QString&)> recebe_pedido;

    void pesquisar();
    void ok();
    ui::Grade* grade() const { return grade_; }

private:
    QComboBox* tipo_;
    QLineEdit* texto_;
    QCheckBox* porData_;
    ui::DateEdit* data_;
    ui::Grade* grade_;
};

// "Informações do Cliente": the client's limit, open and overdue receivables and what it paid.
class TVendasCliInfoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TVendasCliInfoForm(QWidget* parent = nullptr);
    QString codcli;
    // Reads the summary of `codcli` (at the first show).
    void carrega();
    QLineEdit* campo(int i) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::vector<QLineEdit*> campos_;
    QLineEdit* dias_;
    bool carregado_ = false;
};

// "Histórico de Compras do Cliente": the client's last goods lines.
class THistComprasCliForm : public QDialog
{
    Q_OBJECT
public:
    explicit THistComprasCliForm(QWidget* parent = nullptr);
    void setCliente(const QString& cod, const QString& nome);
    void setPesquisa(const QString& texto, int tipo);
    void pesquisar();
    QSpinBox* ultimos() const { return ultimos_; }
    QTableWidget* grade() const { return grade_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* cod_;
    QLabel* nome_;
    QSpinBox* ultimos_;
    QComboBox* tipo_;
    QLineEdit* texto_;
    QTableWidget* grade_;
    bool pesquisado_ = false;
};
