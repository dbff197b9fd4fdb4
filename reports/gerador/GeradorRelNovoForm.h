#pragma once

#include "reports/gerador/gerador_rel.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Manutenção de Relatórios": adds, edits and deletes the company's own reports.
class TGeradorRelNovoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGeradorRelNovoForm(QWidget* parent = nullptr);

private:
    void carrega(int id);
    void mostra();
    void edita(bool sim);
    void cadastrar();
    void alterar();
    void excluir();
    void gravar();

    QComboBox* relatorio_;
    QLineEdit* nome_;
    QComboBox* grupo_;
    QCheckBox* pdata1_;
    QCheckBox* pdata2_;
    QCheckBox* pfiltro_;
    QPlainTextEdit* comando_;
    QPushButton *cadastrar_, *alterar_, *excluir_, *gravar_, *cancelar_;
    int id_ = 0; // the report shown; 0 while a new one is typed
    std::optional<RelatorioUsuario> lido_; // the report shown, as it was read
};
